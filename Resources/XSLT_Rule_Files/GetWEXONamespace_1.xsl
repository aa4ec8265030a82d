<?xml version="1.0" encoding="UTF-8"?>
<!--
  Brings a multi-area information document written with the older multi-area
  namespace up to date. The reader matches elements by qualified name, so the
  elements of that namespace must end up with the prefix "wexo".
  - An element that has the older namespace in scope is rebuilt under its
    qualified name, resolved against the current namespaces, without the
    older declaration. Its own namespace decides where that is not possible.
  - An element of the current or the older multi-area namespace becomes
    wexo:<local name> in the current one.
  - An attribute of the current or the older multi-area namespace becomes
    wexo:<local name> in the current one.
  - Everything else is copied unchanged.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:wexo="http://www.vordal.org/zem/protocol/wexo/model/wexo"
    xmlns:marker="http://www.vordal.org/zem/model/marker"
    xmlns:microplate="http://www.vordal.org/zem/protocol/wexo/model/microplate"
    xmlns:olderwexo="http://www.vordal.org/brisca/protocol/wexo/model/wexo"
    exclude-result-prefixes="olderwexo">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:variable name="wexoNamespace" select="'http://www.vordal.org/zem/protocol/wexo/model/wexo'"/>
  <xsl:variable name="markerNamespace" select="'http://www.vordal.org/zem/model/marker'"/>
  <xsl:variable name="microplateNamespace" select="'http://www.vordal.org/zem/protocol/wexo/model/microplate'"/>

  <!-- Declarations a rebuilt element keeps: every prefix other than the three
       it resolves itself, unless it names an older namespace (attributes such
       as xsi:type need theirs). -->
  <xsl:template name="keptNamespaces">
    <xsl:copy-of select="namespace::*[name() != '' and name() != 'wexo' and name() != 'marker'
        and name() != 'microplate'
        and . != 'http://www.vordal.org/brisca/protocol/wexo/model/wexo'
        and . != 'http://www.vordal.org/brisca/model/marker']"/>
  </xsl:template>

  <xsl:template match="@*|node()">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template match="wexo:*|olderwexo:*" priority="2">
    <xsl:element name="wexo:{local-name()}" namespace="{$wexoNamespace}">
      <xsl:call-template name="keptNamespaces"/>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="*[namespace::*[. = 'http://www.vordal.org/brisca/protocol/wexo/model/wexo']]" priority="1">
    <xsl:variable name="prefix" select="substring-before(name(), ':')"/>
    <xsl:variable name="namespace">
      <xsl:choose>
        <xsl:when test="$prefix = 'wexo'"><xsl:value-of select="$wexoNamespace"/></xsl:when>
        <xsl:when test="$prefix = 'marker'"><xsl:value-of select="$markerNamespace"/></xsl:when>
        <xsl:when test="$prefix = 'microplate'"><xsl:value-of select="$microplateNamespace"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="namespace-uri()"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:element name="{name()}" namespace="{$namespace}">
      <xsl:call-template name="keptNamespaces"/>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="@wexo:*|@olderwexo:*">
    <xsl:attribute name="wexo:{local-name()}" namespace="{$wexoNamespace}">
      <xsl:value-of select="."/>
    </xsl:attribute>
  </xsl:template>

</xsl:stylesheet>
