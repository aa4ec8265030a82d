<?xml version="1.0" encoding="UTF-8"?>
<!--
  One overlay item, named by the request parameters "layer" (the top layer
  exactly when it is "TOP", else the middle layer, as the setters choose it)
  and "objectId": the first item of that layer with that object id. The
  flags are 1 or 0: a bold or italic style is on when the text attribute
  lists it, the background is filled when stored "true" or "1". The overlay
  type is answered in the model's words ("Annotation" is "ANNOTATION").
  Nothing stores a fill colour: its parts read 0. Every key is answered; a
  missing number reads 0. No element for an unknown item.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:overlay="http://www.vordal.org/zem/model/overlay"
    exclude-result-prefixes="external overlay">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="top" select="string(external:GetAdditionalInformation('layer')) = 'TOP'"/>
    <xsl:variable name="objectId" select="string(external:GetAdditionalInformation('objectId'))"/>
    <xsl:variable name="item"
        select="((/*/overlay:topLayer[$top] | /*/overlay:middleLayer[not($top)])[string(overlay:objectId[last()]) = $objectId])[1]"/>
    <Result>
      <xsl:for-each select="$item">
        <xsl:variable name="text" select="overlay:textAttribute[last()]"/>
        <xsl:variable name="line" select="overlay:lineAttribute[last()]"/>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'fontName'"/><xsl:with-param name="of" select="$text/overlay:facename"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'size'"/><xsl:with-param name="of" select="$text/overlay:size"/></xsl:call-template>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'id'"/><xsl:with-param name="of" select="@id"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'textColorR'"/><xsl:with-param name="of" select="$text/overlay:color[last()]/@red"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'textColorG'"/><xsl:with-param name="of" select="$text/overlay:color[last()]/@green"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'textColorB'"/><xsl:with-param name="of" select="$text/overlay:color[last()]/@blue"/></xsl:call-template>
        <xsl:call-template name="flag"><xsl:with-param name="key" select="'isBoldStyle'"/><xsl:with-param name="on" select="$text/overlay:style = 'Bold'"/></xsl:call-template>
        <xsl:call-template name="flag"><xsl:with-param name="key" select="'isItalicStyle'"/><xsl:with-param name="on" select="$text/overlay:style = 'Italic'"/></xsl:call-template>
        <xsl:call-template name="flag"><xsl:with-param name="key" select="'fillBackGround'"/><xsl:with-param name="on" select="$text/overlay:fillBackground[last()] = 'true' or $text/overlay:fillBackground[last()] = '1'"/></xsl:call-template>
        <element key="fillBackGroundColorR"><value xsi:type="IntValue" value="0"/></element>
        <element key="fillBackGroundColorG"><value xsi:type="IntValue" value="0"/></element>
        <element key="fillBackGroundColorB"><value xsi:type="IntValue" value="0"/></element>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'lineColorR'"/><xsl:with-param name="of" select="$line/overlay:color[last()]/@red"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'lineColorG'"/><xsl:with-param name="of" select="$line/overlay:color[last()]/@green"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'lineColorB'"/><xsl:with-param name="of" select="$line/overlay:color[last()]/@blue"/></xsl:call-template>
        <xsl:call-template name="number"><xsl:with-param name="key" select="'lineWidth'"/><xsl:with-param name="of" select="$line/overlay:width"/></xsl:call-template>
        <xsl:call-template name="text"><xsl:with-param name="key" select="'lineStyle'"/><xsl:with-param name="of" select="$line/overlay:style"/></xsl:call-template>
        <xsl:variable name="overlayType" select="string(overlay:overlayType[last()])"/>
        <element key="overlayType">
          <xsl:choose>
            <xsl:when test="$overlayType = 'Annotation'"><value xsi:type="StringValue" value="ANNOTATION"/></xsl:when>
            <xsl:when test="$overlayType = 'Auxiliary'"><value xsi:type="StringValue" value="AUXILIARY"/></xsl:when>
            <xsl:when test="$overlayType = 'Unknown'"><value xsi:type="StringValue" value="UNKNOWN"/></xsl:when>
            <xsl:otherwise><value xsi:type="StringValue" value="{$overlayType}"/></xsl:otherwise>
          </xsl:choose>
        </element>
      </xsl:for-each>
    </Result>
  </xsl:template>

  <!-- The text of the last node of "of" ("" when there is none). -->
  <xsl:template name="text">
    <xsl:param name="key"/>
    <xsl:param name="of"/>
    <element key="{$key}">
      <value xsi:type="StringValue" value="{string($of[last()])}"/>
    </element>
  </xsl:template>

  <!-- The stored integer as it stands; 0 when none is stored. -->
  <xsl:template name="number">
    <xsl:param name="key"/>
    <xsl:param name="of"/>
    <element key="{$key}">
      <value xsi:type="IntValue" value="{concat(normalize-space($of[last()]), substring('0', 1, number(not($of))))}"/>
    </element>
  </xsl:template>

  <xsl:template name="flag">
    <xsl:param name="key"/>
    <xsl:param name="on"/>
    <element key="{$key}">
      <value xsi:type="IntValue" value="{number(boolean($on))}"/>
    </element>
  </xsl:template>
</xsl:stylesheet>
