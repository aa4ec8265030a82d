<?xml version="1.0" encoding="UTF-8"?>
<!--
  The extended-focus settings of the height image setting and the
  acquisition mode of the common image settings, each answered whenever
  its record exists (a missing text reads "").
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:root="http://www.vordal.org/zem/model/root"
    xmlns:trmCommonparam="http://www.vordal.org/tolm/model/trm_commonparam"
    exclude-result-prefixes="external commonimage root trmCommonparam">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="height"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCommonparam:extendSetting/trmCommonparam:heightImageSetting)[last()]"/>
    <xsl:variable name="common"
        select="((//commonimage:acquisition)[1]/commonimage:imagingParam/root:productData/trmCommonparam:imageCommon)[last()]"/>
    <Result>
      <element key="autoExtendEnabled">
        <xsl:for-each select="$height">
          <value xsi:type="StringValue" value="{string((trmCommonparam:autoExtendEnabled)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="manualExtendRangeSetMode">
        <xsl:for-each select="$height">
          <value xsi:type="StringValue" value="{string((trmCommonparam:manualExtendRangeSetMode)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="autoExtendAcquisitionMode">
        <xsl:for-each select="$height">
          <value xsi:type="StringValue" value="{string((trmCommonparam:autoExtendAcquisitionMode)[last()])}"/>
        </xsl:for-each>
      </element>
      <element key="acquisitionMode">
        <xsl:for-each select="$common">
          <value xsi:type="StringValue" value="{string((trmCommonparam:acquisitionMode)[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
